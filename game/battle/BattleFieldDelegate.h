#pragma once
// What the fight on the field tells the battle screen: kills pay score and gold, and one side
// is gone. The battle screen implements it; so does anything else that runs a fight (the
// simulator, the tests).

class BattleFieldDelegate {
public:
    virtual ~BattleFieldDelegate() = default;

    // A kill's score and gold (the screen keeps the counters and their labels).
    virtual void updateScore(int add) = 0;
    virtual void updateGold(int add) = 0;
    // The last monster (won) or the last hero (lost) has fallen; no unit acts after this call.
    virtual void endGame(bool won) = 0;
};

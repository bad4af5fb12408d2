#pragma once
// The rules of the seven tree kinds (k = 1..7): what the farming screen sells and how the city's
// plots grow and pay. A VIP pack shortens every stage and adds to every harvest.

namespace farm {

inline constexpr int kKinds = 7;

// Gold a tree costs on the farming screen.
constexpr int priceOf(int kind) {
    return 10 + 5 * (kind - 1);
}
// Sect level a kind needs before it can be bought.
constexpr int levelOf(int kind) {
    return 1 + 3 * (kind - 1);
}
// Seconds one growth stage lasts (may come out at zero or below with a large VIP cut).
constexpr int stageSeconds(int kind, int growTimeCut) {
    return 30 + kind - growTimeCut;
}
// Gold one harvest pays.
constexpr int harvestGold(int kind, int harvestBonus) {
    return 20 + 2 * kind + harvestBonus;
}
// Health of a plot with a tree of this kind (raiders strike it).
constexpr int plotHealth(int kind) {
    return 100 * kind + 250;
}

} // namespace farm

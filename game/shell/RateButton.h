#pragma once
// The save-and-rate button of the dialog, the pause menu, the result screen, summoning and the hero
// screen. It saves the slot, then asks the host for the rating page. Only a phone's Java side opens
// one: elsewhere (the desktop, the runner, the web page) the caption says "Lưu" and the button
// answers the tap itself, its caption giving way for a moment to "Đã lưu" (or to the failed-save
// line) that fades, so every tap shows what it did.

namespace engine {
class Node;
} // namespace engine
class GameplayLayerDelegate;

namespace rating {

inline constexpr int kRateText = 31;  // "Đánh giá": saves, then the rating page opens
inline constexpr int kSaveText = 48;  // "Lưu": where no rating page can open
inline constexpr int kSavedText = 32; // "Đã lưu"
// The answering line, a child of the button while it shows.
inline constexpr int kSavedLineTag = 77;
// How long the line stays, then fades.
inline constexpr float kSavedHold = 0.9f;
inline constexpr float kSavedFade = 0.6f;

// The text id of the button's caption where it is made.
int captionText();

// After the button saved the slot (`saved` false when a save did not reach the disk): asks for the
// rating page and, when no host opens it, answers on `button` with the line above.
void askAfterSave(engine::Node* button, GameplayLayerDelegate* delegate, bool saved);

} // namespace rating

// What the desktop and the page draw over the game's 320x240 frame while the
// player has asked for it: the paused sign and the keys card. The frame
// beneath stays the last one presented (work_surface), so taking an overlay
// away shows that frame again exactly.
#pragma once

#include <SDL.h>

// The overlays on the screen now. A presenter that skips unchanged frames
// asks here whether the screen is the bare frame.
struct ScreenOverlays {
    bool paused_sign;
    bool keys_card;
};
const ScreenOverlays &screen_overlays();

// Where an overlay stands on the 320x240 screen.
struct OverlayBox {
    int x;
    int y;
    int width;
    int height;
};
// The paused sign: in the sky on the left, under the CASH label, where no
// segment is ever drawn.
OverlayBox paused_sign_box();
// The keys card: centred, as large as the binding's lines need.
OverlayBox keys_card_box();

// Main thread, from the event loop. Each draws the last frame again with the
// overlays now asked for over it and refreshes the screen; nothing is drawn
// while no frame has been made yet (no scene loaded).
void show_paused_sign(bool shown);
void show_keys_card(bool shown);
// At the end of a loop: every overlay taken away.
void clear_screen_overlays();

// Main thread, from shell/kept.cpp whenever the best kept changes: the keys
// card names it under the keys ("BEST 01230"), where full screen hides the
// window's title that shows it too. 0 (nothing kept) names none.
void show_best_on_keys_card(int best_score);

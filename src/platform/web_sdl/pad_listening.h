// How closely the page listens for a gamepad. Listening at all starts some
// browsers' gamepad polling, a real share of the page's work, so until a pad
// has been seen the page listens all the time only where a player picks one
// up (the title, a paused game, the keys card) and in short windows during a
// running game. Used by the browser binding; the compatibility layer's event
// wait does the listening.
#pragma once

// True where the player is not in a running game: listen all the time. False
// in a running game: listen in short windows until a pad is seen. Once one
// has been seen, the page listens all the time whatever this says.
void listen_for_pads_all_the_time(bool all_the_time);

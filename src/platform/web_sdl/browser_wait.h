// The page's one thread sleeps in the game's event wait; whatever queues an
// event from outside the game (the tick timer) wakes it. Used only within the
// browser edition's compatibility layer.
#pragma once

// Ends the current sleep of SDL_WaitEvent at once, so that it looks at the
// queue again; does nothing when no wait is sleeping.
void wake_event_wait();

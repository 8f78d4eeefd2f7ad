// The names of every key the desktop edition answers: its own, the ones it
// shares with the browser and the full-screen keys, as the player is told
// them. The player's documents must name exactly these.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> desktop_key_names();

// The rules that hold on every screen of a game, whatever the buttons did,
// read from the lit segments alone: for the random-play test, which drives
// the rules directly, and the scripted program, which watches the real one.
#pragma once

#include <string>
#include <vector>

// Each rule the lit segments break now, said in a line; empty when all hold.
std::vector<std::string> broken_screen_rules();

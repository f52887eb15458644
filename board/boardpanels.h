#pragma once

// Makes the Export panel the body of its room panel; called once at start-up.
void installBoardPanels();

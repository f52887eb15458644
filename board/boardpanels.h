#pragma once

// Makes the Export panel and the board the bodies of their room panels;
// called once at start-up.
void installBoardPanels();

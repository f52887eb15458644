#pragma once

// Makes the stop-motion panel the content of "StopMotionController" panels.
void installStopMotionPanels();

#pragma once

// Print Current Frame (MI_Print): the current frame of the current scene,
// rendered at full size as the camera sees it, printed on one page.

class QPrinter;

// Renders the current frame and prints it on one page of printer, centred
// and as large as the page allows with its proportions kept; transparent
// parts print as white paper. False, after a message, when there is no
// scene or the printer could not start.
bool printCurrentFrame(QPrinter &printer);

// Asks for the printer and its settings (the page turned to the frame's
// shape), then prints the current frame.
void printCurrentFrameWithDialog();

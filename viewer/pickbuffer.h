#pragma once

// Reading the hit records a GL selection pass leaves in its buffer.

// The first name of the last hit record that holds a name, or -1 when there
// is none. hitCount is what glRenderMode gave back on leaving selection
// mode: negative when the records overflowed the buffer, and then nothing in
// the buffer can be trusted, so no hit is reported. Records that would run
// past bufferSize entries end the walk.
int lastPickedName(const unsigned int *buffer, int bufferSize, int hitCount);

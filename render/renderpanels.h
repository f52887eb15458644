#pragma once

// Installs the makers of the output and preview settings, "Tasks" and
// "BatchServers" panel pages; start-up calls it once.
void installRenderPanels();

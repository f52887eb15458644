#pragma once

// Gives the "CleanupSettings" panel its settings page; called once at start-up.
void installCleanupPanels();

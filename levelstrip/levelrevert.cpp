// Reverting frames to the last saved file or to the cleaned-up drawings.

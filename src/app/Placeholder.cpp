// Removed once the windows exist.

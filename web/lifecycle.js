"use strict";
// The page hidden and shown again: its sound, its store and its loop (to be written).

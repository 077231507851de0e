"use strict";
// New versions of the page: found, fetched and applied at a safe moment (to be written).

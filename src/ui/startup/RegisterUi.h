// Start-up registration of the palettes, preference pages and property dialogs with the layers below.
#pragma once

// Registers the palette builders, the page functions and every property dialog through the
// registration points of the shell and the model. Called once at start-up, after RegisterTools().
void RegisterUi();

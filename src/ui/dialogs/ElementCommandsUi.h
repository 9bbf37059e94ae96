// The element work of the document's edit commands, as the dialog layer supplies it.
#pragma once

// Makes edit-all, the explode commands, contour lines and the text-style exchange file reachable
// from the document's commands; called once at start-up.
void RegisterElementCommandServices();

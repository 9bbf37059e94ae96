// The document's perspective and section commands.
#pragma once

// Installs the document's perspective and section commands 27000 to 27014 in the dispatch chain.
void RegisterPersCommands();

// The engine's run for 2-D symbols drawn from a computed drawing of their library.
#pragma once

// Registers the run that fills such symbols (SymbolePers) at start-up; tests call it too.
void RegisterSymboleEngine();

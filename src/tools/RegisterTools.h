// Start-up registration of the tools: a maker for every command a tool of this layer answers.
#pragma once

// Registers the tool makers and the click-point editor; called once at start-up after the shell's
// own registrations.
void RegisterTools();

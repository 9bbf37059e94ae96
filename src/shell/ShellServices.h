// Registers at start-up what the layers beneath the shell wait for.
#pragma once

// The document and drawing services, the drawing host, the engine's services and stop poll, the
// element kinds, the unit services and the framework's texts.
void RegisterShellServices();

// Makes the program's view, window and scroll-bar classes creatable from view descriptions.
void RegisterShellClasses();

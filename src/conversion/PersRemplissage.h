// The filling of the visible pieces that a view's clip lists leave of a face.
#pragma once

// Registers the engine's face filler with the clip lists of every view; calling it again changes nothing.
void RegisterFaceFiller();

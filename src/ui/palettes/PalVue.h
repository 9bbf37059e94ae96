// The callbacks of the projection, working-plane and OpenGL palettes: the auto-centre switch shared
// with the preference pages, the OpenGL display mode and acceleration, the lighting values, and the
// working environments' pop-up.
#pragma once

// After the auto-centre box changes, the document's preference pages show the same byte again.
void ActionAutoCenter(void* checkBox);
// A lighting value changed: the document is redrawn (level 3) only while an OpenGL mode is on.
void ActionRedrawOpenGL(void* control);
// One of the mode radios 'nogl', 'segm', 'face': the drawing takes the mode of the working-plane
// settings ('nogl' first frees its OpenGL resources), every element's display list is rebuilt and the
// document redrawn. Nothing without OpenGL on the platform.
void ActiveOpenGL(void* radio);
// The acceleration box: with OpenGL and a mode on, the view's OpenGL context is made again; then as
// ActiveOpenGL.
void ActiveHardWare(void* checkBox);
// The working environments' pop-up 'popg': the new-item records the view as a new environment; an
// environment restores it into the view, or with Option offers to delete, rename or update it
// (dialog 1053, question 182).
void ActionGreenSelection(void* popup);

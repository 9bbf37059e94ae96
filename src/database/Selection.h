// List visitors that set selection, layer, drawing and clip state on the elements of a database.
#pragma once

#include <cstdint>

class ElemListe;
class Liste;

// Selected elements take the DFlag passed as data as their drawing flags.
void ActionSetDFlag(ElemListe* e, void* data);
// Selected elements move to the layer whose 32-bit number is passed as data.
void ActionSetCalque(ElemListe* e, void* data);
// Adds 1 to entry n of the array of 129 counts passed as data for every drawing n (1 to 128) the
// element belongs to.
void ActionCompterDrawing(ElemListe* e, void* data);
// Every element shows in the drawing.
void ShowAllDrawing(ElemListe* e, void* data);
// Elements show when they belong to the drawing whose 32-bit number is passed as data.
void ShowOnlyDrawing(ElemListe* e, void* data);
// Puts the element inside the clip volume (before a hidden-line run on a library's contents).
void ActionSetClip(ElemListe* e, void* data);
// Makes the database passed as data the element's owning database.
void ActionResetBase(ElemListe* e, void* data);
// Sub-list visitors: Modified with the byte passed as data, or the or of IsModified into it.
void ActionModified(Liste* list, void* data);
void ActionIsModified(Liste* list, void* data);

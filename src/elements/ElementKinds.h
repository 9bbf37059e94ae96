// Registration of the element kinds of the elements layer with the native file reader.
#pragma once

// Makes every element kind of this layer readable from documents, under its current and older type
// codes. Called once at start-up; calling it again changes nothing.
void RegisterElementKinds();

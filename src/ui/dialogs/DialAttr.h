// The attribute dialogs of plain elements, groups, meshes, line and brushed elements.
#pragma once

// Makes those dialogs the ones the element classes open; called once at start-up.
void RegisterAttrDialogs();

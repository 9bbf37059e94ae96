// Registration of the element kinds' answers to the database check.
#pragma once

// Registers CleanUpServices over wall blocks, openings, dimensions, meshes, arcs and segments;
// RegisterElementServices calls it.
void RegisterCleanUpServices();

// The line operation that takes the engine's envelope.
#pragma once

class Envelope;
class XDroiteInfinie;

// The distance from the line to an engine envelope: to its centre less its radius, never below 0.
double Distance(XDroiteInfinie const& line, Envelope const& e);

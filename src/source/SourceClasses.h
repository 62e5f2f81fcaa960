#pragma once

namespace lumbrix {

// Registers the source side's classes that are created by name: the date format parsers of
// the database kinds and the source option classes sessions are built from. Called once
// from the start-up code; harmless when called again.
void RegisterSourceClasses();

}  // namespace lumbrix

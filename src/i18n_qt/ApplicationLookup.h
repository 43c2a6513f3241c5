#pragma once

class QObject;

namespace sharpener {

class LanguageHost;

// Walks from start up through its parents to the first object that carries the text lookups
// (the application object); null when there is none, start is null or the walk loops.
const LanguageHost* _application_from_parent(const QObject* start);
LanguageHost* _application_from_parent(QObject* start);

}  // namespace sharpener

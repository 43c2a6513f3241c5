/*
 * Climbs the QObject parent chain until an object also turns out to be a LanguageHost.
 */
#include "i18n_qt/ApplicationLookup.h"

#include <QObject>
#include <unordered_set>

#include "i18n/LanguageHost.h"

namespace sharpener {

LanguageHost* _application_from_parent(QObject* start) {
    std::unordered_set<const QObject*> visited;
    // insert reports false for an object seen before, which ends a looping walk.
    for (QObject* current = start; current != nullptr && visited.insert(current).second;
         current = current->parent()) {
        if (auto* host = dynamic_cast<LanguageHost*>(current)) return host;
    }
    return nullptr;
}

const LanguageHost* _application_from_parent(const QObject* start) {
    return _application_from_parent(const_cast<QObject*>(start));
}

}  // namespace sharpener

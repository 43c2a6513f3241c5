/*
 * Lets tests reach private members of ObjectRemoverPanel through static functions that take the
 * panel. Results are references or plain pointers into the panel and must not outlive it;
 * compareSplit and backgroundPixels can be assigned to, which changes the panel directly.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "editor/ObjectRemoverPanel.h"
#include "engine/SessionProvider.h"

namespace sharpener {

// The panel's private state that tests look at or replace.
struct PanelTestAccess {
    static const std::shared_ptr<const PhotoInfo>& photoInfo(const ObjectRemoverPanel& panel) {
        return panel.photo_.info;
    }
    static const std::string& displayProfile(const ObjectRemoverPanel& panel) {
        return panel.photo_.display_profile;
    }
    // The panel keeps ownership, so the caller must not delete the result.
    static SessionProvider* sessions(ObjectRemoverPanel& panel) { return panel.job_.sessions.get(); }
    static void setThreadStarter(ObjectRemoverPanel& panel,
                                 std::function<void(std::function<void()>)> start) {
        panel.job_.start_thread = std::move(start);
    }
    static double& compareSplit(ObjectRemoverPanel& panel) { return panel.compare_.split; }
    static std::int64_t& backgroundPixels(ObjectRemoverPanel& panel) {
        return panel.fileWork_.backgroundPixels;
    }
    static bool fileWorkRunning(const ObjectRemoverPanel& panel) { return panel.fileWork_.running; }
};

}  // namespace sharpener

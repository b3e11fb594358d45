/*
 * Keeps the process-wide advert service and its settings, each in a function-local static created
 * on first use. Settings that were set win over the environment, which is otherwise read afresh on
 * each call and not stored. The service is made on the first request unless one was installed, and
 * a reset empties both slots.
 */
#include "src/platform/advert_service.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "src/platform/house_ads.hpp"

namespace busline {

std::string ad_event_name(int event_code) {
    switch (event_code) {
        case ad_event::error: return "Error";
        case ad_event::opened: return "Opened";
        case ad_event::closed: return "Closed";
        case ad_event::rewarded: return "Rewarded";
        default: return "Event " + std::to_string(event_code);
    }
}

std::string AdError::text() const {
    if (code == 0 && message.empty()) return "no error";
    return "code " + std::to_string(code) + ": " + message;
}

// --- configuration -------------------------------------------------------------------------

namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<AdServiceConfig>& set_config() {
    static std::optional<AdServiceConfig> config;
    return config;
}

}  // namespace

AdServiceConfig AdServiceConfig::from_environment() {
    AdServiceConfig config;
    if (const char* key = std::getenv("BUSLINE_AD_APP_KEY")) config.app_key = key;
    const char* fill = std::getenv("BUSLINE_AD_FILL");
    // Unset and empty count alike: the default, serve, with no log line.
    if (!fill || !*fill) return config;
    const std::string value = lower(fill);
    if (value == "none") {
        config.fill = Fill::none;
    } else if (value != "serve") {
        engine::log_line(std::string("Adverts: BUSLINE_AD_FILL=\"") + fill +
                         "\" is neither serve nor none; serving house adverts");
    }
    return config;
}

void set_ad_service_config(AdServiceConfig config) { set_config() = std::move(config); }

AdServiceConfig current_ad_service_config() {
    if (set_config()) return *set_config();
    return AdServiceConfig::from_environment();
}

// --- the process-wide service --------------------------------------------------------------

namespace {

std::unique_ptr<AdService>& service_slot() {
    static std::unique_ptr<AdService> service;
    return service;
}

}  // namespace

AdService& advert_service() {
    auto& service = service_slot();
    if (!service) service = std::make_unique<HouseAdService>();
    return *service;
}

// The previous service is destroyed here, so references taken earlier from advert_service()
// dangle. Installing null leaves the slot empty, and the next request creates the house service.
void install_advert_service(std::unique_ptr<AdService> service) { service_slot() = std::move(service); }

void reset_advert_service() {
    service_slot().reset();
    set_config().reset();
}

}  // namespace busline

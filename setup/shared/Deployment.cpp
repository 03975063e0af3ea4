/*
 * Resolves a deployment value in two steps: SettingOf pairs it with a variable name and a built-in
 * text, then Deployment picks between the environment and that text. Nothing is cached, so each
 * call reads the environment again.
 */
#include "shared/Deployment.h"

#include <cstdlib>

namespace setup {

namespace {

struct Setting {
    const char* name;
    const char* built;
};

Setting SettingOf(DeploymentValue value) {
    switch (value) {
    case DeploymentValue::UpdateServer1: return {"KQ_UPDATE_SERVER_1", KQ_UPDATE_SERVER_1};
    case DeploymentValue::UpdateServer2: return {"KQ_UPDATE_SERVER_2", KQ_UPDATE_SERVER_2};
    case DeploymentValue::ProductSite: return {"KQ_PRODUCT_SITE", KQ_PRODUCT_SITE};
    case DeploymentValue::QaServer: return {"KQ_QA_SERVER", KQ_QA_SERVER};
    case DeploymentValue::StatisticsHost: return {"KQ_STATISTICS_HOST", KQ_STATISTICS_HOST};
    case DeploymentValue::Publisher: return {"KQ_PUBLISHER", KQ_PUBLISHER};
    }
    return {"", ""};
}

}  // namespace

std::string Deployment(DeploymentValue value) {
    const Setting setting = SettingOf(value);
    const char* overridden = std::getenv(setting.name);
    std::string text = overridden && *overridden ? overridden : setting.built;
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace setup

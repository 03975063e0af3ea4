#pragma once
// The deployment values of the setup tools: which servers they talk to. Each is a build setting
// (CMake cache variable of the same name) that the environment variable of that name overrides
// for one run, so tests point the tools at their own loopback servers.

#include <string>

namespace setup {

enum class DeploymentValue { UpdateServer1, UpdateServer2, ProductSite, QaServer, StatisticsHost, Publisher };

// The value without a trailing '/', e.g. "https://update.example.com" (the publisher: a name).
std::string Deployment(DeploymentValue value);

}  // namespace setup

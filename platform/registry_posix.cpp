/*
 * The registry here is the text file that RegistryFilePath names.
 */
#include "platform/registry.h"

namespace platform {

std::unique_ptr<Registry> OpenRegistry() { return std::make_unique<RegistryFile>(RegistryFilePath()); }

}  // namespace platform

// The nine schema files as a whole, and message types chosen by id.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kqprotocol {

// The schema files in registration order. Using anything of this header links the generated code of
// every file into the program, so that lookups by type name find every message (a static library
// would otherwise leave out the files that the program names no class of).
std::vector<const google::protobuf::FileDescriptor*> SchemaFiles();

// The message type that the body of a frame with this id holds, or nullptr for an id that the
// programs neither send nor handle.
const google::protobuf::Descriptor* MessageTypeOfId(uint32_t id);

// A new empty message of the type that the id names, or nullptr for an unknown id.
std::unique_ptr<google::protobuf::Message> NewMessageForId(uint32_t id);

}  // namespace kqprotocol

/*
 * Writes a line of readable text for each connection event and each frame of a service. Received
 * and Sent both lead to Frame, which has FrameText look up the message type by id, parse the body,
 * mask the secret fields and print the rest. Opened and Gone log first and then call the owner's
 * callback, if one was given.
 */
#include "TrafficLog.h"

#include "kqprotocol/Schemas.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <cstdio>
#include <set>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Fields that carry a certificate, a password or a digest.
const std::set<std::string>& SecretFields() {
    // Names are matched exactly and in every message type, so a new field with a secret must be
    // added here to stay out of the log.
    static const std::set<std::string> names{"cert", "certstream", "password", "key1", "key2"};
    return names;
}

std::string Length(size_t size) { return "(" + std::to_string(size) + " bytes)"; }

// Replaces every secret text of the message, at any depth, with its length.
void HideSecrets(Message* message) {
    const google::protobuf::Reflection* reflection = message->GetReflection();
    // ListFields returns only the fields that are present, so masking never makes an absent secret
    // appear in the text.
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(*message, &fields);
    for (const FieldDescriptor* field : fields) {
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(*message, field); ++i) {
                    HideSecrets(reflection->MutableRepeatedMessage(message, field, i));
                }
            } else {
                HideSecrets(reflection->MutableMessage(message, field));
            }
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_STRING && SecretFields().count(field->name()) != 0 &&
                   !field->is_repeated()) {
            // Only the parsed copy changes, never the frame itself; a password of 32 characters
            // becomes the text (32 bytes).
            reflection->SetString(message, field, Length(reflection->GetString(*message, field).size()));
        }
    }
}

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

}  // namespace

std::string FrameText(uint32_t id, const std::string& body) {
    std::unique_ptr<Message> message = kqprotocol::NewMessageForId(id);
    if (message == nullptr) {
        return "(unknown id) " + Length(body.size());
    }
    const std::string name = message->GetDescriptor()->name();
    // A partial parse accepts a message that lacks required fields, so incomplete frames can still
    // be read in the log. A body that fails gives its size alone, as its secrets could not be
    // located.
    if (!message->ParsePartialFromString(body)) {
        return name + " (does not parse) " + Length(body.size());
    }
    // Masking must come before the printing below.
    HideSecrets(message.get());
    return name + " {" + message->ShortDebugString() + "}";
}

TrafficLog::TrafficLog(PlatformLog& log, std::string service, Events events)
    : m_log(log), m_service(std::move(service)), m_events(std::move(events)) {}

void TrafficLog::Opened(size_t connection) {
    m_log.Line(m_service + "#" + std::to_string(connection) + " connected");
    // A callback left empty is skipped, which is what the default Events relies on.
    if (m_events.opened) {
        m_events.opened(connection);
    }
}

void TrafficLog::Received(size_t connection, const kqpeer::Frame& frame) {
    Frame(connection, "in ", frame.id, frame.body);
}

void TrafficLog::Sent(size_t connection, const kqpeer::OutFrame& frame) {
    Frame(connection, "out", frame.id, frame.body);
}

void TrafficLog::Gone(size_t connection) {
    m_log.Line(m_service + "#" + std::to_string(connection) + " gone");
    if (m_events.gone) {
        m_events.gone(connection);
    }
}

// The direction "in " is padded to the width of "out", so that ids line up from row to row.
void TrafficLog::Frame(size_t connection, const char* direction, uint32_t id, const std::string& body) {
    m_log.Line(m_service + "#" + std::to_string(connection) + " " + direction + " " + Hex(id) + " " +
               FrameText(id, body));
}

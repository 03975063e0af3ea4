/*
 * Answers requests that a service has no handler for. AnswerUnserved checks that the id is a
 * listed request, logs it and sends the matching reply, whose body comes from FilledMessage. That
 * body is built by reflection: the failure result first, then a default for each required field
 * still missing, so the client can parse it.
 */
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "kqprotocol/Schemas.h"

#include <cstdio>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

namespace {

// Required fields only: an optional or repeated one may stay out of a reply that parses.
void FillRequired(Message* message) {
    const google::protobuf::Descriptor* type = message->GetDescriptor();
    const google::protobuf::Reflection* fields = message->GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (!field->is_required()) continue;
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            // MutableMessage creates the inner message if it is absent, which marks it present
            // even when it has no required fields of its own.
            FillRequired(fields->MutableMessage(message, field));
        } else if (!fields->HasField(*message, field)) {
            // Reading a field gives its declared default; setting it marks it present.
            switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT32: fields->SetInt32(message, field, field->default_value_int32()); break;
            case FieldDescriptor::CPPTYPE_INT64: fields->SetInt64(message, field, field->default_value_int64()); break;
            case FieldDescriptor::CPPTYPE_UINT32:
                fields->SetUInt32(message, field, field->default_value_uint32());
                break;
            case FieldDescriptor::CPPTYPE_UINT64:
                fields->SetUInt64(message, field, field->default_value_uint64());
                break;
            case FieldDescriptor::CPPTYPE_BOOL: fields->SetBool(message, field, field->default_value_bool()); break;
            case FieldDescriptor::CPPTYPE_FLOAT: fields->SetFloat(message, field, field->default_value_float()); break;
            case FieldDescriptor::CPPTYPE_DOUBLE:
                fields->SetDouble(message, field, field->default_value_double());
                break;
            // Without a declared default, a proto2 enum takes its first listed value, which need
            // not be 0.
            case FieldDescriptor::CPPTYPE_ENUM: fields->SetEnum(message, field, field->default_value_enum()); break;
            case FieldDescriptor::CPPTYPE_STRING:
                fields->SetString(message, field, field->default_value_string());
                break;
            // Handled by the branch above; listed here so that the switch names each type.
            case FieldDescriptor::CPPTYPE_MESSAGE: break;
            }
        }
    }
}

std::string Hex(uint32_t id) {
    char text[16];
    // Pads to eight digits: 0x59999 is written as 0x00059999, which takes 11 of the 16 bytes with
    // its terminator.
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

}  // namespace

std::string FilledMessage(uint32_t id, int32_t result) {
    std::unique_ptr<Message> message = kqprotocol::NewMessageForId(id);
    if (!message) return {};
    if (const FieldDescriptor* field = message->GetDescriptor()->FindFieldByName("result");
        field != nullptr && field->cpp_type() == FieldDescriptor::CPPTYPE_INT32) {
        // Set before FillRequired runs, which would otherwise fill a required result with its
        // default.
        message->GetReflection()->SetInt32(message.get(), field, result);
    }
    FillRequired(message.get());
    return message->SerializeAsString();
}

kqpeer::FramePeer::Handler AnswerUnserved(PlatformLog& log, std::string service) {
    // The log is held by reference and must outlive the handler; the service name is copied.
    return [&log, service](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        const kqid::MessageIdInfo* info = kqid::FindMessageId(frame.id);
        // Replies, notifications and unknown ids are logged and dropped, since only a request has
        // a reply id to answer with.
        if (info == nullptr || !kqid::IsRequest(frame.id)) {
            log.Line(service + "#" + std::to_string(connection.Index()) + " ignores " + Hex(frame.id) +
                     ": not a request of the list");
            return;
        }
        log.Line(service + "#" + std::to_string(connection.Index()) + " does not serve " + info->name +
                 "; answered with result " + std::to_string(kUnservedResult));
        connection.Send(kqpeer::OutFrame::ReplyTo(frame.id, FilledMessage(kqid::ReplyIdOf(frame.id), kUnservedResult)));
    };
}

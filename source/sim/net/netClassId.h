// Network class ids on a bit stream: an object's or event's class id written in the bits the
// class registry gives its group and type, and read back checked against the registry.
#pragma once

#include "platform/types.h"

class BitStream;

// Writes classId in the registry's bit width for the group and type.
void writeClassId(BitStream& stream, U32 classId, U32 classType, U32 classGroup);
// Reads a class id of the group and type; -1 for an id not below the registry's class count,
// or when the stream has failed.
S32 readClassId(BitStream& stream, U32 classType, U32 classGroup);

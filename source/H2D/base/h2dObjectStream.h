// The shared layout of the 2D object stream: a serialise id written once per object, then for
// every class level of the object a four-character header id, a version and that version's
// record. Each level keeps a table of the versions it reads; it always writes its newest one.
// The record readers and writers here let one layout function per level describe where each
// field sits, walked once to read and once to write.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "core/vector.h"

#include <span>

// A four-character code with its first character in the low byte, so that the stored bytes read
// the code in order.
constexpr U32 h2dStreamHeaderId(const char (&code)[5])
{
   return U32(U8(code[0])) | U32(U8(code[1])) << 8 | U32(U8(code[2])) << 16 | U32(U8(code[3])) << 24;
}

struct h2dStreamVersion
{
   U32 version;
   bool deprecated;
};

// One class level of the stream: the class name its messages start with, its header id and its
// version table, oldest first, the last row being the version it writes.
struct h2dStreamLevel
{
   const char* className;
   U32 headerId;
   std::span<const h2dStreamVersion> versions;

   U32 currentVersion() const { return versions.back().version; }
   const h2dStreamVersion* find(U32 version) const;
   // Reads the header id and version and checks them against the table, with the level's
   // warnings; false when the record cannot be read.
   bool readHeader(Stream& stream, U32& version) const;
   // Writes the header id and the given version, with the level's warnings.
   bool writeHeader(Stream& stream, U32 version) const;
   // For a level of one record layout: the header of the newest version, then the record's
   // fields through its walk(io).
   template <class Record>
   bool writeRecord(Stream& stream, Record& record) const;
   // Reads what writeRecord wrote; false when the header or a field cannot be read.
   template <class Record>
   bool readRecord(Stream& stream, Record& record) const;
};

// Reads a record's fields; after the first failure it reads nothing more.
struct h2dStreamRecordReader
{
   static constexpr bool reading = true;
   Stream& stream;
   bool ok = true;
   bool reported = false; // the failure has printed its own message

   template <class T>
   void value(T& v)
   {
      ok = ok && stream.read(&v);
   }
   void vector(h2dVector& v)
   {
      value(v.x);
      value(v.y);
   }
   // A field the record holds but no longer uses.
   void spare(F32)
   {
      F32 unused;
      value(unused);
   }
   // A list whose count was read (and bounded by the caller) before.
   void points(Vector<h2dVector>& list, U32 count)
   {
      list.setSize(ok ? count : 0);
      for (U32 i = 0; ok && i < count; ++i)
         vector(list[i]);
   }
   void name(StringTableEntry& text)
   {
      if (!ok)
         return;
      text = stream.readSTString(true);
      ok = stream.getStatus() == Stream::Ok;
   }
   // Stops the record with a message of its own.
   void refuse()
   {
      ok = false;
      reported = true;
   }
};

struct h2dStreamRecordWriter
{
   static constexpr bool reading = false;
   Stream& stream;
   bool ok = true;

   template <class T>
   void value(T& v)
   {
      ok = ok && stream.write(v);
   }
   void vector(h2dVector& v)
   {
      value(v.x);
      value(v.y);
   }
   void spare(F32 fixed) { value(fixed); }
   void points(Vector<h2dVector>& list, U32)
   {
      for (h2dVector& point : list)
         vector(point);
   }
   void name(StringTableEntry& text)
   {
      if (!ok)
         return;
      stream.writeString(text);
      ok = stream.getStatus() == Stream::Ok;
   }
};

// Counts the bytes a record of fixed-size fields takes in the stream, for the smallest size of a
// stored element.
struct h2dStreamRecordSizer
{
   static constexpr bool reading = false;
   U32 bytes = 0;

   template <class T>
   void value(T&)
   {
      bytes += U32(sizeof(T));
   }
   void vector(h2dVector& v)
   {
      value(v.x);
      value(v.y);
   }
};

// Whether a count a stream declares, of elements taking at least elementBytes (1 or more)
// each, fits both the bytes the stream still holds and the limit no real file reaches; when not,
// an error that names the reader, the file, the count and what it exceeds, and false. Checked
// before anything is allocated for the elements.
bool h2dStreamCountFits(const Stream& stream, const char* reader, const char* elements, U64 count, U32 elementBytes,
                        U64 limit);

template <class Record>
bool h2dStreamLevel::writeRecord(Stream& stream, Record& record) const
{
   if (!writeHeader(stream, currentVersion()))
      return false;
   h2dStreamRecordWriter writer{stream};
   record.walk(writer);
   return writer.ok;
}

template <class Record>
bool h2dStreamLevel::readRecord(Stream& stream, Record& record) const
{
   U32 version = 0;
   if (!readHeader(stream, version))
      return false;
   h2dStreamRecordReader reader{stream};
   record.walk(reader);
   return reader.ok;
}

// Rewriting the pages of Ogg files the tests made: finding each page, changing a page's bytes
// and sealing it again with its checksum, so that a file declares what no encoder would write
// (a length of hours, a frame of thousands of pixels) while every page still reads as sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>

namespace OggPages
{
// Where each whole page of the file starts.
inline std::vector<size_t> pageStarts(const std::string& file)
{
   std::vector<size_t> starts;
   size_t at = 0;
   while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0)
   {
      const size_t segments = uint8_t(file[at + 26]);
      if (at + 27 + segments > file.size())
         break;
      size_t length = 27 + segments;
      for (size_t i = 0; i < segments; i++)
         length += uint8_t(file[at + 27 + i]);
      if (at + length > file.size())
         break;
      starts.push_back(at);
      at += length;
   }
   return starts;
}

// Sets the checksum of the page that starts at start to what its bytes now hold.
inline void reseal(std::string& file, size_t start)
{
   unsigned char* bytes = reinterpret_cast<unsigned char*>(&file[start]);
   ogg_page page;
   page.header = bytes;
   page.header_len = 27 + bytes[26];
   page.body = bytes + page.header_len;
   page.body_len = 0;
   for (int i = 0; i < bytes[26]; i++)
      page.body_len += bytes[27 + i];
   ogg_page_checksum_set(&page);
}

// The file with the granule position of its last page set to granule: the length, in sample
// frames, that a reader of a Vorbis file learns before it decodes anything.
inline std::string withLastGranule(std::string file, int64_t granule)
{
   const std::vector<size_t> starts = pageStarts(file);
   if (starts.empty())
      return file;
   for (int i = 0; i < 8; i++)
      file[starts.back() + 6 + i] = char(uint64_t(granule) >> (8 * i));
   reseal(file, starts.back());
   return file;
}
} // namespace OggPages

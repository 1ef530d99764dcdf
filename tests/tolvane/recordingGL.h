/* The records of the GL library that stands in for durnix beside tolvane in the GLU tests. */
#pragma once

#define RECORDED_MOST_PIXEL_BYTES 4096

typedef struct RecordedCall
{
   char name[32];
   double numbers[16];
   int numberCount;
   int level, width, height, components;
   unsigned format;
   unsigned char pixels[RECORDED_MOST_PIXEL_BYTES];
} RecordedCall;

/* The names of the recording functions the tests look up in the library. */
typedef int (*RecordedCallCountFunction)(void);
typedef const RecordedCall* (*RecordedCallFunction)(int index);
typedef void (*ClearRecordedCallsFunction)(void);
typedef void (*SetMaxTextureSizeFunction)(int size);

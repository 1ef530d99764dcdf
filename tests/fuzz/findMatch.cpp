// Fuzzes the wildcard matcher against a plain memoised reference of the same rules. Input: one
// flag byte (bit 0: case-sensitive), the pattern, a 0 byte, then the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/findMatch.h"

namespace
{
char upper(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// The rules written out directly: '*' takes any run of characters but fails when met at the
// end of the text; '?' takes any one character.
class Reference
{
public:
   Reference(const std::string& pattern, const std::string& text, bool caseSensitive)
      : mPattern(pattern), mText(text), mCaseSensitive(caseSensitive),
        mMemo((pattern.size() + 1) * (text.size() + 1), -1)
   {
   }

   bool match(size_t p = 0, size_t t = 0)
   {
      signed char& memo = mMemo[p * (mText.size() + 1) + t];
      if (memo < 0)
         memo = compute(p, t);
      return memo != 0;
   }

private:
   bool compute(size_t p, size_t t)
   {
      if (p == mPattern.size())
         return t == mText.size();
      if (t == mText.size())
         return false;
      char c = mPattern[p];
      if (c == '*')
      {
         for (size_t k = t; k <= mText.size(); k++)
            if (match(p + 1, k))
               return true;
         return false;
      }
      bool same = c == '?' || c == mText[t] || (!mCaseSensitive && upper(c) == upper(mText[t]));
      return same && match(p + 1, t + 1);
   }

   const std::string& mPattern;
   const std::string& mText;
   bool mCaseSensitive;
   std::vector<signed char> mMemo;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 300)
      return 0;
   bool caseSensitive = data[0] & 1;
   std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
   size_t split = rest.find('\0');
   if (split == std::string::npos)
      return 0;
   std::string pattern = rest.substr(0, split);
   std::string text = rest.substr(split + 1);
   text = text.substr(0, text.find('\0'));

   if (FindMatch::isMatch(pattern.c_str(), text.c_str(), caseSensitive) !=
       Reference(pattern, text, caseSensitive).match())
      std::abort();

   // isMatchAny: any non-empty tab-separated piece.
   bool any = false;
   for (size_t start = 0; start <= pattern.size();)
   {
      size_t end = pattern.find('\t', start);
      if (end == std::string::npos)
         end = pattern.size();
      std::string piece = pattern.substr(start, end - start);
      if (!piece.empty() && Reference(piece, text, caseSensitive).match())
         any = true;
      start = end + 1;
   }
   if (FindMatch::isMatchAny(pattern.c_str(), text.c_str(), caseSensitive) != any)
      std::abort();

   // The collector matches upper-cased pattern and name.
   std::string upperPattern, upperText;
   for (char c : pattern)
      upperPattern += upper(c);
   for (char c : text)
      upperText += upper(c);
   FindMatch matcher(pattern.c_str(), 1);
   bool recorded = matcher.findMatch(text.c_str(), caseSensitive);
   if (recorded != Reference(upperPattern, upperText, caseSensitive).match())
      std::abort();
   if (recorded && (matcher.numMatches() != 1 || matcher.getMatches()[0] != text.c_str()))
      std::abort();
   return 0;
}

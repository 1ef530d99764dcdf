// The font cache's script functions over DejaVu Sans: filling a font with a range and a string,
// the range checks, the usage report, writing the cache and duplicating a font.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

$GUI::fontCacheDirectory = "fonts";
$face = "DejaVu Sans";

// ---- Ranges --------------------------------------------------------------------------------------
checkPrints("populateFontCacheRange($face, 14, 66, 65);", "populateFontCacheRange - range start is after end!",
            "a range that ends before it starts");
%printed = printedBy("populateFontCacheRange($face, 14, 65, 65);");
check(strstr(%printed, "populateFontCacheRange -") == -1, "an empty range reports nothing: " @ %printed);

%printed = printedBy("dumpFontCacheStatus();");
check(strstr(%printed, "'DejaVu Sans' 14pt") != -1, "the empty range made the font: " @ %printed);
check(strstr(%printed, "      - No mapped codepoints.") != -1, "an empty range adds nothing: " @ %printed);

populateFontCacheRange($face, 14, 65, 91);
checkPrints("populateFontCacheRange($face, 14, 0, 1);", "populateFontCacheRange - skipping invalid char 0x0",
            "the code 0 is no character");

// ---- The report -----------------------------------------------------------------------------------
%printed = printedBy("dumpFontCacheStatus();");
check(strstr(%printed, "--------------------------------------------------------------------------\n") != -1,
      "the report opens with its rule: " @ %printed);
check(strstr(%printed, "   Font Cache Usage Report (1 fonts found)") != -1, "one font is found: " @ %printed);
check(strstr(%printed, "      - 1 texture sheets, 26 mapped characters.") != -1,
      "A to Z are mapped on one sheet: " @ %printed);
check(strstr(%printed, "      - Codepoints range from 0x41 to 0x5a.") != -1, "the mapped range: " @ %printed);
check(strstr(%printed, "      - Platform font is present.") != -1, "the platform font: " @ %printed);

populateFontCacheString($face, 14, "hello");
checkPrints("dumpFontCacheStatus();", "      - 1 texture sheets, 30 mapped characters.",
            "the string adds h, e, l and o");
checkPrints("dumpFontCacheStatus();", "      - Codepoints range from 0x41 to 0x6f.", "the range grows");

// ---- Whole-cache functions ---------------------------------------------------------------------
checkPrints("populateAllFontCacheRange(48, 58);", "Populating font cache with range 0x30 to 0x3a (1 fonts found)",
            "the whole cache is filled with the digits");
checkPrints("dumpFontCacheStatus();", "      - 1 texture sheets, 40 mapped characters.", "the digits are added");
checkPrints("populateAllFontCacheRange(58, 48);", "populateAllFontCacheRange - range start is after end!",
            "the whole-cache range is checked");
checkPrints("populateAllFontCacheString(\"xyz\");", "Populating font cache with string 'xyz' (1 fonts found)",
            "the whole cache is filled with a string");

%printed = printedBy("writeFontCache();");
check(strstr(%printed, "   Writing font cache to disk (1 fonts found)") != -1, "the cache is written: " @ %printed);
check(strstr(%printed, "DejaVu Sans 14 (ansi).uft' to disk...") != -1, "the font's file is named: " @ %printed);
check(isFile(getPrefsPath("fonts/DejaVu Sans 14 (ansi).uft")), "the cache file is under the preferences path");

// ---- Duplicates and refused names --------------------------------------------------------------
checkPrints("duplicateCachedFont($face, 14, \"Copied Face\");", "      o Writing duplicate font '",
            "the duplicate is written");
check(isFile(getPrefsPath("fonts/Copied Face 14 (ansi).uft")), "the duplicate is under the new name");
// The duplicate is read from its file by the font cache file reader the program registered.
%printed = printedBy("dumpFontCacheStatus();");
check(strstr(%printed, "   Font Cache Usage Report (2 fonts found)") != -1, "the duplicate is found: " @ %printed);
check(strstr(%printed, "Couldn't load font") == -1, "the duplicate loads: " @ %printed);
%sheetsLine = "      - 1 texture sheets, 43 mapped characters.";
%second = strstr(%printed, %sheetsLine) + strlen(%sheetsLine);
check(strstr(getSubStr(%printed, %second, 100000), %sheetsLine) != -1,
      "the duplicate maps what the font mapped: " @ %printed);
checkPrints("populateFontCacheString(\"../escape\", 14, \"a\");",
            "populateFontCacheString - could not load font '../escape 14'!", "a face that leaves the cache folder");

finishChecks();

// The "|" field splitter and blank trimming of the framework's and the rules' text records.
#pragma once

// Splits text in place at "|" into at most max fields (pointers into text) and returns their
// number. *rest gets the text behind the last field's "|" when max stopped the split, else
// nullptr. A null text gives 0 and leaves *rest alone.
int SplitBar(char* text, char** fields, int max, char** rest);

// Removes the blanks (" " only) at both ends, moving the rest to the front; returns text.
char* TrimSpaces(char* text);

foo(;
%a = $0a;
"\xZZ";
/* unterminated
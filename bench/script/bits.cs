// Integer arithmetic with remainders and bit operations: a shift-and-xor generator hashed
// into a sum, 10^6 steps.
%start = getRealTime();
%x = 12345;
%hash = 0;
for (%i = 0; %i < 1000000; %i++)
{
   %x = ((%x << 5) ^ (%x >> 3) ^ %i) & 1048575;
   %hash = (%hash * 31 + (%x % 1009) + (%x & 255) | (%i & 3)) % 1000003;
}
echo("bits " @ (getRealTime() - %start) @ " " @ %hash);
quit();

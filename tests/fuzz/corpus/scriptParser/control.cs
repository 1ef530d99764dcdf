switch$ (%name)
{
   case "a" or "b":
      x();
   case "c":
      y();
   default:
      z();
}
switch (%n) { case 1: break; }
do { %i--; } while (%i > 0)
if (!%a.b) { continue; } else { %x[%i] <<= 2; }

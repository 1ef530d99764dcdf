// Methods with several arguments and Parent:: calls: a class whose method extends its super
// class's, called 3 x 10^5 times on each of two objects.
function Shape::area(%this, %w, %h, %scale)
{
   return %w * %h * %scale + %this.base;
}
function Square::area(%this, %w, %h, %scale)
{
   return Parent::area(%this, %w, %w, %scale) + 1;
}
%shape = new ScriptObject() { class = "Shape"; base = 2; };
%square = new ScriptObject() { class = "Square"; superClass = "Shape"; base = 3; };
%start = getRealTime();
%sum = 0;
for (%i = 0; %i < 300000; %i++)
{
   %sum += %shape.area(%i % 10, 3, 2);
   %sum += %square.area(%i % 7, 5, 3);
   %sum = %sum % 1000003;
}
echo("inherit " @ (getRealTime() - %start) @ " " @ %sum);
quit();

// Objects made, linked through fields, walked and deleted: binary trees of 2,047 script
// objects built, summed and deleted forty times.
function makeTree(%depth, %value)
{
   %node = new ScriptObject() { value = %value; left = 0; right = 0; };
   if (%depth > 0)
   {
      %node.left = makeTree(%depth - 1, %value * 2);
      %node.right = makeTree(%depth - 1, %value * 2 + 1);
   }
   return %node;
}
function sumTree(%node)
{
   if (!%node)
      return 0;
   return (%node.value % 1000) + sumTree(%node.left) + sumTree(%node.right);
}
function deleteTree(%node)
{
   if (!%node)
      return;
   deleteTree(%node.left);
   deleteTree(%node.right);
   %node.delete();
}
%start = getRealTime();
%sum = 0;
for (%round = 0; %round < 40; %round++)
{
   %root = makeTree(10, %round + 1);
   %sum += sumTree(%root);
   deleteTree(%root);
}
echo("tree " @ (getRealTime() - %start) @ " " @ %sum);
quit();

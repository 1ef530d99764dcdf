function greet() { return "base"; }
package Loud {
   function greet() { return "loud " @ Parent::greet(); }
};
activatePackage(Loud);
$p1 = greet() @ isPackage(Loud);
deactivatePackage(Loud);
$p2 = greet();
datablock SimDataBlock(Db) { x = 1; };
echo($p1, $p2, isObject(Db), nameToID(Db));

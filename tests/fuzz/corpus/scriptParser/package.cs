package Mod
{
   function foo() { Parent::foo(); }
};
datablock ItemData(Gem : BaseItem)
{
   shape = "gem.dts";
   datablock = Base;
   slot[1, 2] = 0x1F;
};

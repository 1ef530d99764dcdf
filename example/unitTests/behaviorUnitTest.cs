// Script half of the built-in behavior-component test: methods of the test template that its
// instances must reach through their namespace.
function aTestTemplate::test(%this)
{
   return %this.template $= "aTestTemplate";
}

function aTestTemplate::parent_test(%this)
{
   return %this.unitTestField $= "" && %this.getId() > 0;
}

// Behaviors as scripts use them: a template's script methods and BehaviorInstance's own methods
// both run on its instances, the template answers only its own class's, and a component's
// onBehaviorAdd call reaches them.
exec("lib/checks.cs");

new BehaviorTemplate(Mover) { friendlyName = "Moves things"; };
Mover.addBehaviorField("speed", "how fast", "float", "1.5");

function Mover::speedUp(%this)
{
   %this.speed = %this.speed * 2;
   return %this.speed;
}
function Mover::onBehaviorAdd(%this)
{
   $Behaviors::added = %this.getTemplateName();
}
function Mover::describe(%this)
{
   return "behavior of " @ %this.getTemplateName();
}

%mover = Mover.createInstance();
check(isObject(%mover), "createInstance gives a registered instance");
checkExact(%mover.getClassName(), "BehaviorInstance", "the instance's class");
checkExact(%mover.getTemplateName(), "Mover", "an instance answers BehaviorInstance's getTemplateName");
checkEqual(%mover.speedUp(), 3, "an instance answers its template's script methods");
checkExact(%mover.describe(), "behavior of Mover", "a template's method calls BehaviorInstance's");

checkEqual(Mover.getBehaviorFieldCount(), 1, "the template answers BehaviorTemplate's methods");
checkExact(Mover.getTemplateName(), "", "the template does not answer BehaviorInstance's methods");
checkExact(Mover.describe(), "", "the template does not answer its instances' methods");
checkExact(%mover.getBehaviorFieldCount(), "", "an instance does not answer BehaviorTemplate's methods");

// A second template keeps its instances' methods apart from the first one's.
new BehaviorTemplate(Spinner);
function Spinner::describe(%this)
{
   return "spins as " @ %this.getTemplateName();
}
%spinner = Spinner.createInstance();
checkExact(%spinner.describe(), "spins as Spinner", "each template's instances run its own methods");
checkExact(%spinner.speedUp(), "", "and not another template's");

%owner = new BehaviorComponent();
check(%owner.addBehavior(%mover), "addBehavior");
checkExact($Behaviors::added, "Mover", "onBehaviorAdd runs on the instance with its methods");

// Instances made after others were deleted still answer both sets of methods.
%mover.delete();
%again = Mover.createInstance();
checkExact(%again.getTemplateName(), "Mover", "a new instance after one was deleted");
checkEqual(%again.speedUp(), 3, "and its template's methods");

// Instances belong to no group until a component takes them: these go by hand.
%spinner.delete();
%again.delete();
finishChecks();
